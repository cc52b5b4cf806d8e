#include "kit/kit_screens.h"

#include "kit/calendar_date_picker_view_controller.h"
#include "kit/screen_registry.h"

void registerKitScreens() {
  // Without an opener nobody takes the date: the picker only goes back.
  kit::registerScreen<CalendarDatePickerViewController>("CalendarDatePickerViewController");
}
