#include "premium/confirm_payment_controller.h"

void ConfirmPaymentController::viewDidLoad() {
  UINavigationExtends::viewDidLoad();
  setTitle("在线支付");
}
