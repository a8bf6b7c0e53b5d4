// A layer that reaches past the platform: the layer check must refuse it.
#include <QString>
