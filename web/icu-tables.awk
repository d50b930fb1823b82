# Keeps, of a resource bundle dumped by derb, the top-level tables that keep
# names (separated by spaces) and drops the others: braces are counted, a
# table's name opens a line at depth 1.
BEGIN {
  n = split(keep, names, " ")
  for (i = 1; i <= n; i++) wanted[names[i]] = 1
}
/^    [^ ]/ && depth == 1 {
  name = $1
  sub(/[{].*/, "", name)
  dropping = !(name in wanted)
}
{
  line = $0
  if (!dropping) print
  depth += gsub(/[{]/, "{", line) - gsub(/[}]/, "}", line)
  if (depth <= 1) dropping = 0
}
