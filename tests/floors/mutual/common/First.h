#pragma once
#include "common/Second.h"
