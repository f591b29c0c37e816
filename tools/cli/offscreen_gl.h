// The off-screen OpenGL library, opened the first time a preview is drawn: every other
// run starts without loading it and the shader compiler it brings, which took most of
// the program's start-up.
#ifndef VORREL_TOOLS_OFFSCREEN_GL_H
#define VORREL_TOOLS_OFFSCREEN_GL_H

#include <GL/gl.h>
#include <GL/osmesa.h>

namespace vorrel {

// The library's entry points that the preview uses, named as in the library.
struct OffscreenGl {
#define VORREL_GL_FUNCTIONS(X)                                                                       \
    X(OSMesaCreateContextExt) X(OSMesaMakeCurrent) X(OSMesaDestroyContext) X(glBegin) X(glClear)     \
    X(glClearColor) X(glColor3f) X(glColorMaterial) X(glDisable) X(glEnable) X(glEnd) X(glFinish)    \
    X(glLightModelfv) X(glLightModeli) X(glLightfv) X(glLineWidth) X(glLoadIdentity) X(glMatrixMode) \
    X(glNormal3d) X(glOrtho) X(glPointSize) X(glPopMatrix) X(glPushMatrix) X(glRotated)              \
    X(glTranslated) X(glVertex3d) X(glViewport)
#define VORREL_GL_POINTER(name) decltype(&::name) name = nullptr;
    VORREL_GL_FUNCTIONS(VORREL_GL_POINTER)
#undef VORREL_GL_POINTER
};

// Opened once, on first use, from any thread; ToolError naming the library when it or
// one of its functions is missing.
const OffscreenGl& LoadOffscreenGl();

}  // namespace vorrel

#endif
