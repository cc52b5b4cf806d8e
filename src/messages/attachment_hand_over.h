#pragma once

#include <memory>

#include "platform/ui/navigation_controller.h"
#include "service/data/resouce.h"

// Message attachments go to the one download manager of the process: a
// record whose id is stored already is left alone, any other is stored and
// its download starts in the shared queue, listed by the manager.
void handAttachmentToDownloadManager(Resouce record);
// Pushes the download manager on the stack, animated.
void showDownloadManager(platform::ui::NavigationController& stack);
