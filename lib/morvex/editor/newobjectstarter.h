#pragma once
// What an object added in the editor's tree starts with, so that it shows at once on any
// background: tick marks round the whole board with a line and a label of readable size, a needle
// with a line of its own pointing where its range starts (its zero angle), both in an orange fill
// with a dark edge and the labels white with a dark edge.
#include <memory>
#include <vector>

#include "morvex/model/quentobject.h"

// Sets up a new object of the kind the way the editor adds it (nothing for other kinds).
void StartNewObject(QuentObject &object);
// The children a new object of the type comes with, in order.
std::vector<std::unique_ptr<QuentObject>> CreateStartingChildren(int32_t type);
