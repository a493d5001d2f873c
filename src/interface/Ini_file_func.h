// The utility unit of the exports: the INI lookup, the message texts and the commercial
// rounding live in the platform layer, which every layer may use; the exports of
// include/tplmerge_utils.hpp forward to them.
#pragma once

#include "platform/IniFunc.h"
