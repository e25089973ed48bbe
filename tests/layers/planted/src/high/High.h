#pragma once

#include "mid/Build.h"
#include "low/Dialog.h"
