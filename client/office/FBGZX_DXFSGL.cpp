#include "client/office/FBGZX_DXFSGL.h"

TBGZX_DXFSGL* BGZX_DXFSGL = nullptr;
