#include "top/Top.h"

#include <fmt/format.h>
#include "Top_p.h"
#include "base/Parameters.h"
