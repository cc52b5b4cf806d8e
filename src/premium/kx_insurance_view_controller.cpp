#include "premium/kx_insurance_view_controller.h"

void KXInsuranceViewController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("险种列表");
}
