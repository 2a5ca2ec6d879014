#include "client/office/FBGZX_GSSWGL.h"

TBGZX_GSSWGL* BGZX_GSSWGL = nullptr;
