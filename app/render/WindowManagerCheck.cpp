/*
 * Asks the X server whether a window manager has announced itself, and answers true wherever the
 * question does not apply, so callers use the platform's own fullscreen there.
 */
#include "app/render/WindowManagerCheck.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_syswm.h>

#if defined(BRINDLE_HAS_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#endif

namespace brindle::render {

bool HasWindowManager(SDL_Window* window) {
#if defined(BRINDLE_HAS_X11) && defined(SDL_VIDEO_DRIVER_X11)
  if (!window) return true;
  SDL_SysWMinfo info;
  // SDL refuses to fill the struct unless it carries the version compiled against.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  Display* display = info.info.x11.display;
  // An EWMH window manager names its check window on the root window.
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  // The lookup does not create the atom, so None means no client has ever used the name.
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  const int status = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW, &type,
                                        &format, &count, &after, &data);
  const bool found = status == Success && type == XA_WINDOW && count == 1;
  if (data) XFree(data);
  return found;
#else
  (void)window;
  return true;
#endif
}

}  // namespace brindle::render
