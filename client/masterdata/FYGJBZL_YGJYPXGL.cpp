#include "client/masterdata/FYGJBZL_YGJYPXGL.h"

TYGJBZL_YGJYPXGL* YGJBZL_YGJYPXGL = nullptr;
