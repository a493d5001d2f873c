// The application object.
#include "platform/Application.h"

void TApplication::ProcessMessages() {}

TApplication& Application() {
  static TApplication app;
  return app;
}
