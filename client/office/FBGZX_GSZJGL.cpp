#include "client/office/FBGZX_GSZJGL.h"

TBGZX_GSZJGL* BGZX_GSZJGL = nullptr;
