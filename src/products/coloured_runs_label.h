#pragma once

#include "kit/runs_label.h"

// The kit's label of coloured runs, by the name the product screens use.
using ColouredRunsLabel = RunsLabel;
