#include "client/frame/FSJZD_SJKZPZ.h"

TSJZD_SJKZPZ* SJZD_SJKZPZ = nullptr;
