#include "client/masterdata/FSJGL_WLSJGL.h"

TSJGL_WLSJGL* SJGL_WLSJGL = nullptr;
