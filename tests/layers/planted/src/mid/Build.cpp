#include "mid/Build.h"
#include "low/Parameters.h"
  #  include "low/Dialog.h"
