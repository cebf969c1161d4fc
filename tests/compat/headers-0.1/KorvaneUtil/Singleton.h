// One object per type in the whole process. The host and every plugin compile
// this template themselves; the static is given default visibility so that
// GCC emits it as a unique global symbol and the dynamic linker binds every
// copy to one object. An executable takes part only if it exports its copy:
// linking KorvaneUtil gives every executable -rdynamic for that reason.
#ifndef KORVANEUTIL_SINGLETON_H
#define KORVANEUTIL_SINGLETON_H

namespace Korvane {

template <class T>
class __attribute__((visibility("default"))) Singleton {
  public:
    static T& Instance()
    {
        static T instance;
        return instance;
    }
};

}  // namespace Korvane

#endif
