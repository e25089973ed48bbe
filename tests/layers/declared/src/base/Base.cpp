#include "base/Base.h"
#include "base/Parameters.h"
