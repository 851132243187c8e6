// The one way core code includes OpenGL 1.1 and GLU. On Windows the system's
// <GL/gl.h> wants the calling-convention macros of <windows.h>; they are
// supplied here so that the portable core never includes <windows.h>.
#pragma once

#if defined(_WIN32)
#ifndef APIENTRY
#define APIENTRY __stdcall
#define WC_DEFINED_APIENTRY
#endif
#ifndef WINGDIAPI
#define WINGDIAPI __declspec(dllimport)
#define WC_DEFINED_WINGDIAPI
#endif
#ifndef CALLBACK
#define CALLBACK __stdcall
#define WC_DEFINED_CALLBACK
#endif
#endif

#include <GL/gl.h>
#include <GL/glu.h>

#if defined(_WIN32)
#ifdef WC_DEFINED_APIENTRY
#undef APIENTRY
#undef WC_DEFINED_APIENTRY
#endif
#ifdef WC_DEFINED_WINGDIAPI
#undef WINGDIAPI
#undef WC_DEFINED_WINGDIAPI
#endif
#ifdef WC_DEFINED_CALLBACK
#undef CALLBACK
#undef WC_DEFINED_CALLBACK
#endif
#endif
