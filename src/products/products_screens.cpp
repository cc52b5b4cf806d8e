#include "products/products_screens.h"

#include "kit/screen_registry.h"

// The area has no screens yet; each one it gains is registered here.
void registerProductsScreens() {}
