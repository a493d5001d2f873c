// The application object; its message pump lives in one file per target.
#include "platform/Application.h"

TApplication& Application() {
  static TApplication app;
  return app;
}
