#include "client/masterdata/FSJGL_SJZLXZ.h"

TSJGL_SJZLXZ* SJGL_SJZLXZ = nullptr;
