#include "query/QueryTranslation.h"

#include <gtest/gtest.h>
