#include "app/window_context.h"

#include <QCoreApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QQuickGraphicsDevice>
#include <QQuickWindow>

#include <array>
#include <cstring>

namespace vemo::qt {
namespace {

// Fragment programs in the assembly language of GL_ARB_fragment_program, which starts no GLSL
// compiler: one passes a four-component input on, one samples a texture at a two-component one. Those
// are the inputs of Qt Quick's vertex-colour and texture materials; a software rasteriser builds its
// triangle set-up for each kind of fragment input when a draw first needs it.
constexpr std::array kInputKindPrograms = {
    "!!ARBfp1.0\nMOV result.color, fragment.texcoord[1];\nEND\n",
    "!!ARBfp1.0\nTEX result.color, fragment.texcoord[0], texture[0], 2D;\nEND\n",
};

// Draws the current triangle once with each of kInputKindPrograms, where the context has them.
void DrawWithInputKindPrograms(QOpenGLContext& context, QOpenGLFunctions& gl)
{
    constexpr GLenum kFragmentProgram = 0x8804;
    constexpr GLenum kProgramFormatAscii = 0x8875;
    using ProgramsFunction = void (*)(GLsizei, GLuint*);
    using BindProgramFunction = void (*)(GLenum, GLuint);
    using ProgramStringFunction = void (*)(GLenum, GLenum, GLsizei, const void*);
    if (!context.hasExtension("GL_ARB_fragment_program"))
        return;
    const auto genPrograms = reinterpret_cast<ProgramsFunction>(context.getProcAddress("glGenProgramsARB"));
    const auto deletePrograms = reinterpret_cast<ProgramsFunction>(context.getProcAddress("glDeleteProgramsARB"));
    const auto bindProgram = reinterpret_cast<BindProgramFunction>(context.getProcAddress("glBindProgramARB"));
    const auto programString = reinterpret_cast<ProgramStringFunction>(context.getProcAddress("glProgramStringARB"));
    if (!genPrograms || !deletePrograms || !bindProgram || !programString)
        return;
    gl.glEnable(kFragmentProgram);
    for (const char* text : kInputKindPrograms) {
        GLuint program = 0;
        genPrograms(1, &program);
        bindProgram(kFragmentProgram, program);
        programString(kFragmentProgram, kProgramFormatAscii, static_cast<GLsizei>(std::strlen(text)), text);
        gl.glDrawArrays(GL_TRIANGLES, 0, 3);
        bindProgram(kFragmentProgram, 0);
        deletePrograms(1, &program);
    }
    gl.glDisable(kFragmentProgram);
}

// One white triangle over a surface of the context's format, textured from a one-pixel texture, with
// the fixed-function pipeline of a compatibility context (no shader to compile), then with each of the
// input-kind programs. Leaves the context's state as it found it, and not current.
void DrawFirstTriangle(QOpenGLContext& context, const QSurfaceFormat& format)
{
    if (context.isOpenGLES() || context.format().profile() == QSurfaceFormat::CoreProfile)
        return;
    using ClientStateFunction = void (*)(GLenum);
    using ArrayPointerFunction = void (*)(GLint, GLenum, GLsizei, const void*);
    const auto enableClientState = reinterpret_cast<ClientStateFunction>(context.getProcAddress("glEnableClientState"));
    const auto disableClientState =
        reinterpret_cast<ClientStateFunction>(context.getProcAddress("glDisableClientState"));
    const auto vertexPointer = reinterpret_cast<ArrayPointerFunction>(context.getProcAddress("glVertexPointer"));
    const auto texCoordPointer = reinterpret_cast<ArrayPointerFunction>(context.getProcAddress("glTexCoordPointer"));
    if (!enableClientState || !disableClientState || !vertexPointer || !texCoordPointer)
        return;

    QOffscreenSurface surface;
    surface.setFormat(format);
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return;
    QOpenGLFunctions& gl = *context.functions();
    const GLfloat corners[] = {-1, -1, 3, -1, -1, 3};
    const unsigned char white[] = {255, 255, 255, 255};
    GLuint texture = 0;
    gl.glGenTextures(1, &texture);
    gl.glBindTexture(GL_TEXTURE_2D, texture);
    gl.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    gl.glEnable(GL_TEXTURE_2D);
    enableClientState(GL_VERTEX_ARRAY);
    enableClientState(GL_TEXTURE_COORD_ARRAY);
    vertexPointer(2, GL_FLOAT, 0, corners);
    texCoordPointer(2, GL_FLOAT, 0, corners);
    gl.glDrawArrays(GL_TRIANGLES, 0, 3);
    DrawWithInputKindPrograms(context, gl);
    gl.glFinish();
    disableClientState(GL_TEXTURE_COORD_ARRAY);
    disableClientState(GL_VERTEX_ARRAY);
    gl.glDisable(GL_TEXTURE_2D);
    gl.glBindTexture(GL_TEXTURE_2D, 0);
    gl.glDeleteTextures(1, &texture);
    while (gl.glGetError() != GL_NO_ERROR) {
    }
    context.doneCurrent();
}

} // namespace

QSurfaceFormat QuickWindowFormat()
{
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    if (format.depthBufferSize() == -1)
        format.setDepthBufferSize(24);
    if (format.stencilBufferSize() == -1)
        format.setStencilBufferSize(8);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    return format;
}

bool WindowFormatIsPlain()
{
    return !QQuickWindow::hasDefaultAlphaBuffer() && qEnvironmentVariableIsEmpty("QSG_NO_DEPTH_BUFFER")
           && qEnvironmentVariableIsEmpty("QSG_NO_STENCIL_BUFFER") && qEnvironmentVariableIsEmpty("QSG_OPENGL_DEBUG")
           && qEnvironmentVariableIsEmpty("QSG_NO_VSYNC");
}

std::unique_ptr<QOpenGLContext> MakeWindowContext(const QSurfaceFormat& format)
{
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(format);
    if (!context->create())
        return nullptr;
    DrawFirstTriangle(*context, format);
    return context;
}

void GiveContext(QQuickWindow& window, std::unique_ptr<QOpenGLContext> context, const QSurfaceFormat& madeFor)
{
    if (!context || window.requestedFormat() != madeFor)
        return;
    // The context belongs to the GUI thread and is made current on the window's render thread.
    QCoreApplication::setAttribute(Qt::AA_DontCheckOpenGLContextThreadAffinity);
    window.setGraphicsDevice(QQuickGraphicsDevice::fromOpenGLContext(context.get()));
    // Deleted with the window, after its render thread has let go of it.
    context.release()->setParent(&window);
}

} // namespace vemo::qt
