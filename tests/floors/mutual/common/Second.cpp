#include "common/Second.h"
#include "common/First.h"
