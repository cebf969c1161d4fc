// Whether an object's class is also a `To`, found out once per class: a
// graph holds many nodes of few classes, and a cross cast that fails walks
// the whole class hierarchy, comparing names.
#ifndef KORVANETBB_TYPEMEMO_H
#define KORVANETBB_TYPEMEMO_H

#include <typeinfo>
#include <utility>
#include <vector>

namespace KorvaneTbb {

template <class To>
class TypeMemo {
  public:
    template <class From>
    bool operator()(const From& object)
    {
        // By address: a class seen under a second type_info is asked once more.
        const std::type_info* type = &typeid(object);
        for (const auto& [seen, is] : m_seen) {
            if (seen == type) {
                return is;
            }
        }
        const bool is = dynamic_cast<const To*>(&object) != nullptr;
        m_seen.emplace_back(type, is);
        return is;
    }

  private:
    std::vector<std::pair<const std::type_info*, bool>> m_seen;
};

}  // namespace KorvaneTbb

#endif
