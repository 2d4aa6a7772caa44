#pragma once
// Everything the GUI and the worker exchange: the event types, the request classes and the
// result and notification classes.
#include "brevik/app/obdiieventtypes.h"
#include "brevik/app/obdiirequestevents.h"
#include "brevik/app/obdiiresultevents.h"
