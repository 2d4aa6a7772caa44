#pragma once
// Everything the GUI and the worker exchange: the event types, the request classes and the
// result and notification classes.
#include "brevik/obdiieventtypes.h"
#include "brevik/obdiirequestevents.h"
#include "brevik/obdiiresultevents.h"
