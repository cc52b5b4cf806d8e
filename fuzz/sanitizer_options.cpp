// What AddressSanitizer keeps while a fuzz target runs, set in the target
// itself so that every run of it (fuzz-briefly, a longer run by hand, a
// crash's input run again) starts the same; ASAN_OPTIONS still overrides it.
//
// Each input is run on its own and frees what it took before the next: a
// quarantine of 16 MB holds freed memory for many inputs' worth (a use
// after free is still caught within an input and well past it), where the
// default 256 MB makes every run touch fresh pages until it fills.
//
// No stack is recorded for each allocation and free: recording it is a
// sixth of the time of the targets whose inputs allocate most (the web
// page's). An error is found and reported with its own stack all the same;
// to see where the memory it names was taken and given back, run the
// target again on the input it kept with ASAN_OPTIONS=malloc_context_size=30.
extern "C" const char* __asan_default_options() {
  return "quarantine_size_mb=16:malloc_context_size=0";
}
