#include "customers/customers_screens.h"

#include "customers/revision_my_customer_controller.h"
#include "kit/screen_registry.h"

void registerCustomersScreens() {
  kit::registerScreen<Revision_MyCustomerController>("Revision_MyCustomerController");
}
