#include "client/masterdata/FSJGL_SJZDXX.h"

TSJGL_SJZDXX* SJGL_SJZDXX = nullptr;
