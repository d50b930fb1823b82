// Ports for servers that stop and must come back on the port they had (the
// page's origin, the address its worker kept). Port 0 would give one from
// the kernel's range of ephemeral ports, which the kernel also hands to the
// local end of any connection on the machine: while the server is down,
// another test's connection could take it, and the server could not come
// back. A port below that range is never handed out by the kernel itself.
'use strict';
const fs = require('node:fs');

// The kernel's range of ephemeral ports, where it can be read.
function ephemeralRange() {
  try {
    const [low, high] = fs.readFileSync('/proc/sys/net/ipv4/ip_local_port_range', 'utf8')
      .trim().split(/\s+/).map(Number);
    return Number.isInteger(low) && Number.isInteger(high) ? { low, high } : null;
  } catch {
    return null;
  }
}

// A node server's refusal, or the ranking server's (which ends saying so).
const addressInUse = (error) => error.code === 'EADDRINUSE' || /Address already in use/.test(error.message);

// Starts a server with start(port) on a port below the kernel's range,
// another one when that port is taken (by a process that asked for it by
// number); resolves to what start resolved to. Where the range cannot be
// read, start(0).
async function onAPortTheKernelKeepsFree(start) {
  const range = ephemeralRange();
  const lowest = 1024;
  if (!range || range.low - lowest < 1000) return start(0);
  const span = Math.min(range.low - lowest, 8192);
  for (let attempt = 0; ; attempt += 1) {
    const port = range.low - 1 - Math.floor(Math.random() * span);
    try {
      return await start(port);
    } catch (error) {
      if (attempt >= 20 || !addressInUse(error)) throw error;
    }
  }
}

module.exports = { onAPortTheKernelKeepsFree };
