// A library that gives a symbol.
extern "C" int fixtureBase() {
  return 40;
}
