// A layer reaching past its include root: the check must refuse it.
#include "../update/update_run.h"
