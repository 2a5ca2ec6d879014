#include "client/office/FBGZX_KHLDGL.h"

TBGZX_KHLDGL* BGZX_KHLDGL = nullptr;
