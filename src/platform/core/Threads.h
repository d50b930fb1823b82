#pragma once

// Whether this build can start threads. A page built without them (the web
// build links no pthreads) does the threads' work on the main thread.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
#define SOLMEA_HAS_THREADS 0
#else
#define SOLMEA_HAS_THREADS 1
#endif
