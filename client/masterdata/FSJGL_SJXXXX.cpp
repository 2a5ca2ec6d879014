#include "client/masterdata/FSJGL_SJXXXX.h"

TSJGL_SJXXXX* SJGL_SJXXXX = nullptr;
