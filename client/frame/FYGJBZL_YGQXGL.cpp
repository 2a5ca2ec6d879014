#include "client/frame/FYGJBZL_YGQXGL.h"

TYGJBZL_YGQXGL* YGJBZL_YGQXGL = nullptr;
