#pragma once

#include "low/Parameters.h"
