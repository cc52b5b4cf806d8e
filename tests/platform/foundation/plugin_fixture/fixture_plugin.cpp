// A plug-in whose two libraries load only together.
extern "C" int fixtureUnderlinked();

extern "C" __attribute__((visibility("default"))) int fixtureEntry() {
  return fixtureUnderlinked();
}
