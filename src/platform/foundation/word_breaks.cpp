/*
 * Looks up the word break engine in its plug-in once and returns that first result, null included,
 * at every later call.
 */
#include "platform/foundation/word_breaks.h"

#include "platform/foundation/plugin.h"

namespace platform {

WordBreakEngine* wordBreakEngine() {
  static WordBreakEngine* engine =
      pluginInterface<WordBreakEngine>(kWordBreakPlugin, kWordBreakEntry);
  return engine;
}

}  // namespace platform
