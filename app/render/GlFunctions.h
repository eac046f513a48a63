/*
 * Keeps one list of GL function names and expands it into whatever a user of the list needs.
 * CR_GL_FUNCTIONS takes a macro and applies it to each name: here that macro declares the pointers
 * of GlFunctions, and in Load it assigns them, so members and lookups stay in step. An object
 * starts with null pointers, and on the desktop a caller has to make a context current and see
 * Load return true before calling through it. The header chosen at the top supplies the GL types
 * and constants, along with the pointer types the members are built from.
 */
#pragma once
// The OpenGL entry points the GL device uses, looked up once per context: through SDL on the
// desktop (OpenGL 3.3 core or OpenGL ES 3, whichever the driver gave), straight from the page's
// WebGL 2 bindings in the browser. Only what OpenGL ES 3 has, so one set of calls serves both.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
// Set before the include because the Khronos header tests it there: with 0 it leaves out the
// function prototypes and still gives the types, the constants and the PFNGL...PROC pointer types.
// This header then declares no glClear or the like on the desktop, so calls have to go through the
// table and nothing needs a GL library at link time. The browser branch keeps the prototypes,
// since Load takes the address of those functions.
#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>
#endif

namespace cr {

// Each entry gives the name twice because the preprocessor cannot change case: the first spelling,
// without its gl prefix, makes the member and the string looked up, the second makes the pointer
// type. X(BindBuffer, BINDBUFFER) becomes a member BindBuffer of type PFNGLBINDBUFFERPROC, filled
// from "glBindBuffer". A new function needs one line here, with a backslash on every line but the
// last. On the desktop a single entry that comes back null makes Load return false, so a name that
// only one of the two desktop GL flavours has could shut out the other.
#define CR_GL_FUNCTIONS(X)                                                    \
  X(ActiveTexture, ACTIVETEXTURE)                                             \
  X(AttachShader, ATTACHSHADER)                                               \
  X(BindAttribLocation, BINDATTRIBLOCATION)                                   \
  X(BindBuffer, BINDBUFFER)                                                   \
  X(BindFramebuffer, BINDFRAMEBUFFER)                                         \
  X(BindRenderbuffer, BINDRENDERBUFFER)                                       \
  X(BindTexture, BINDTEXTURE)                                                 \
  X(BindVertexArray, BINDVERTEXARRAY)                                         \
  X(BlendFuncSeparate, BLENDFUNCSEPARATE)                                     \
  X(BufferData, BUFFERDATA)                                                   \
  X(CheckFramebufferStatus, CHECKFRAMEBUFFERSTATUS)                           \
  X(Clear, CLEAR)                                                             \
  X(ClearColor, CLEARCOLOR)                                                   \
  X(CompileShader, COMPILESHADER)                                             \
  X(CreateProgram, CREATEPROGRAM)                                             \
  X(CreateShader, CREATESHADER)                                               \
  X(CullFace, CULLFACE)                                                       \
  X(DeleteBuffers, DELETEBUFFERS)                                             \
  X(DeleteFramebuffers, DELETEFRAMEBUFFERS)                                   \
  X(DeleteProgram, DELETEPROGRAM)                                             \
  X(DeleteRenderbuffers, DELETERENDERBUFFERS)                                 \
  X(DeleteShader, DELETESHADER)                                               \
  X(DeleteTextures, DELETETEXTURES)                                           \
  X(DeleteVertexArrays, DELETEVERTEXARRAYS)                                   \
  X(DepthFunc, DEPTHFUNC)                                                     \
  X(DepthMask, DEPTHMASK)                                                     \
  X(Disable, DISABLE)                                                         \
  X(DrawArrays, DRAWARRAYS)                                                   \
  X(DrawArraysInstanced, DRAWARRAYSINSTANCED)                                 \
  X(Enable, ENABLE)                                                           \
  X(EnableVertexAttribArray, ENABLEVERTEXATTRIBARRAY)                         \
  X(Finish, FINISH)                                                           \
  X(FramebufferRenderbuffer, FRAMEBUFFERRENDERBUFFER)                         \
  X(FramebufferTexture2D, FRAMEBUFFERTEXTURE2D)                               \
  X(FrontFace, FRONTFACE)                                                     \
  X(GenBuffers, GENBUFFERS)                                                   \
  X(GenFramebuffers, GENFRAMEBUFFERS)                                         \
  X(GenRenderbuffers, GENRENDERBUFFERS)                                       \
  X(GenTextures, GENTEXTURES)                                                 \
  X(GenVertexArrays, GENVERTEXARRAYS)                                         \
  X(GetError, GETERROR)                                                       \
  X(GetFramebufferAttachmentParameteriv, GETFRAMEBUFFERATTACHMENTPARAMETERIV) \
  X(GetIntegerv, GETINTEGERV)                                                 \
  X(GetProgramInfoLog, GETPROGRAMINFOLOG)                                     \
  X(GetProgramiv, GETPROGRAMIV)                                               \
  X(GetShaderInfoLog, GETSHADERINFOLOG)                                       \
  X(GetShaderiv, GETSHADERIV)                                                 \
  X(GetString, GETSTRING)                                                     \
  X(GetUniformLocation, GETUNIFORMLOCATION)                                   \
  X(LinkProgram, LINKPROGRAM)                                                 \
  X(PixelStorei, PIXELSTOREI)                                                 \
  X(ReadPixels, READPIXELS)                                                   \
  X(RenderbufferStorage, RENDERBUFFERSTORAGE)                                 \
  X(Scissor, SCISSOR)                                                         \
  X(ShaderSource, SHADERSOURCE)                                               \
  X(TexImage2D, TEXIMAGE2D)                                                   \
  X(TexParameteri, TEXPARAMETERI)                                             \
  X(TexSubImage2D, TEXSUBIMAGE2D)                                             \
  X(Uniform1f, UNIFORM1F)                                                     \
  X(Uniform1i, UNIFORM1I)                                                     \
  X(Uniform2f, UNIFORM2F)                                                     \
  X(Uniform3f, UNIFORM3F)                                                     \
  X(UniformMatrix4fv, UNIFORMMATRIX4FV)                                       \
  X(UseProgram, USEPROGRAM)                                                   \
  X(VertexAttribDivisor, VERTEXATTRIBDIVISOR)                                 \
  X(VertexAttribPointer, VERTEXATTRIBPOINTER)                                 \
  X(Viewport, VIEWPORT)

// The pointers belong to the context that was current when Load ran. On some platforms, Windows
// among them, another context may need other addresses, so a new context needs a Load of its own.
struct GlFunctions {
#define CR_GL_MEMBER(name, upper) PFNGL##upper##PROC name = nullptr;
  CR_GL_FUNCTIONS(CR_GL_MEMBER)
#undef CR_GL_MEMBER

  // Looks every entry point up in the current context; false (with the first missing name) when
  // one is not there.
  bool Load(const char*& missing);
};

}  // namespace cr
