/* Preloaded into a program that shows its frames through SDL2 (the
 * application's window plug-in, or motion_bare): each present of a frame
 * appends a line to the file MOTION_PRESENT_LOG names, with the monotonic
 * clock and the presenting thread's CPU time, both in nanoseconds. The
 * motion benchmark (bench/motion-bench.py) reads the gaps between frames
 * and the CPU a frame from them. The SDL library is found among those
 * already loaded, however it came (the plug-in loads it privately). */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

typedef void (*Present)(void*);
typedef int (*UpdateWhole)(void*);
typedef int (*UpdateRects)(void*, const void*, int);

static long long nanoseconds(clockid_t clock) {
  struct timespec t;
  clock_gettime(clock, &t);
  return (long long)t.tv_sec * 1000000000LL + t.tv_nsec;
}

static void record(void) {
  static int out = -2;
  if (out == -2) {
    const char* path = getenv("MOTION_PRESENT_LOG");
    out = path ? open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600) : -1;
  }
  if (out < 0) return;
  char line[64];
  const int n = snprintf(line, sizeof line, "%lld %lld\n", nanoseconds(CLOCK_MONOTONIC),
                         nanoseconds(CLOCK_THREAD_CPUTIME_ID));
  if (n > 0) (void)!write(out, line, (size_t)n);
}

static void* real(const char* name) {
  void* library = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_NOLOAD);
  void* found = library ? dlsym(library, name) : NULL;
  if (library) dlclose(library);
  return found;
}

/* The window plug-in puts its picture on the window's surface itself. */
int SDL_UpdateWindowSurface(void* window) {
  static UpdateWhole next = NULL;
  if (!next) next = (UpdateWhole)real("SDL_UpdateWindowSurface");
  const int status = next ? next(window) : -1;
  record();
  return status;
}

int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int count) {
  static UpdateRects next = NULL;
  if (!next) next = (UpdateRects)real("SDL_UpdateWindowSurfaceRects");
  const int status = next ? next(window, rects, count) : -1;
  record();
  return status;
}

/* motion_bare shows its frames through SDL's renderer. */
void SDL_RenderPresent(void* renderer) {
  static Present next = NULL;
  if (!next) next = (Present)real("SDL_RenderPresent");
  if (next) next(renderer);
  record();
}
