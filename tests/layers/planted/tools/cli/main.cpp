#include <CLI/CLI.hpp>

#include "Local.h"
#include "high/High.h"
#include "mid/Build.h"
