// A library that calls a symbol of another without naming that library as
// needed: it loads only beside it, as one of a plug-in's libraries.
extern "C" int fixtureBase();

extern "C" int fixtureUnderlinked() {
  return fixtureBase() + 2;
}
