// Storage class of the state a search writes: the position, the move lists,
// the per-ply arrays, the killers and history, the evaluation's scratch. Each
// search thread has its own copy, so that helper threads can search the same
// root beside the main thread without locks. The main thread's copy is the
// one every front end and tool sees.
//
// GNU __thread rather than thread_local: the variables are plain data with
// constant initialisers, and __thread lets other modules reach them directly
// (thread_local adds a call to an initialisation wrapper on every access
// from another module). In a position-dependent executable the access is one
// segment-relative address, as cheap as a global's.
//
// MinGW's GCC keeps __thread variables in emulated storage, a library call
// for every access: the search ran eight times slower. Built with it, the
// state stays plain globals and the search keeps one thread
// (MAX_SEARCH_THREADS); the Windows build uses clang, whose thread-local
// storage is Windows' own.
#pragma once

#if defined(__MINGW32__) && !defined(__clang__)
#define PER_THREAD
#define PER_THREAD_STORAGE 0
#else
#define PER_THREAD __thread
#define PER_THREAD_STORAGE 1
#endif
