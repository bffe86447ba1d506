#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// Messages by method name. A component class lists the methods that can be reached by name beside their
// declarations; the engine derives each one's argument type from the member pointer:
//
//     void OnOpen(bool animated);
//     static constexpr auto kMessages = engine::Answers<
//         engine::Answer<"OnOpen", &Door::OnOpen>>{};
//
// A class that extends another answering class lists engine::Extends<Base> first to keep the base's answers.
namespace engine {

class Component;

enum class SendOptions { RequireReceiver = 0, DontRequireReceiver = 1 };

namespace detail {

constexpr std::uint64_t HashName(std::string_view s) {
    std::uint64_t h = 1469598103934665603ull;
    for (char c : s) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

template <class T>
constexpr std::string_view TypeNameOf() {
    std::string_view p = __PRETTY_FUNCTION__;
    const auto start = p.find("T = ") + 4;
    const auto end = p.find_first_of(";]", start);
    return p.substr(start, end - start);
}

struct TypeTag {
    std::string_view name;
};

template <class T>
const TypeTag& TypeTagOf() {
    static const TypeTag tag{TypeNameOf<T>()};
    return tag;
}

// What a message carries: pointers to components travel as Component*, texts as std::string.
template <class A>
struct NormalArg {
    using D = std::decay_t<A>;
    using type = std::conditional_t<
        std::is_pointer_v<D> && std::is_base_of_v<Component, std::remove_cv_t<std::remove_pointer_t<D>>>,
        Component*, std::conditional_t<std::is_same_v<D, const char*> || std::is_same_v<D, char*>, std::string, D>>;
};

}  // namespace detail

// A borrowed view of a message's argument; valid only during the synchronous delivery.
class MessageArg {
public:
    MessageArg() = default;
    template <class A>
    static MessageArg Of(const A& value) {
        MessageArg m;
        m.ptr = &value;
        m.tag = &detail::TypeTagOf<A>();
        return m;
    }
    [[nodiscard]] bool HasValue() const { return tag != nullptr; }
    /// The value when it is exactly of type A, else null.
    template <class A>
    [[nodiscard]] const A* Get() const {
        return tag == &detail::TypeTagOf<A>() ? static_cast<const A*>(ptr) : nullptr;
    }
    [[nodiscard]] std::string_view TypeName() const { return tag != nullptr ? tag->name : "nothing"; }

private:
    const void* ptr = nullptr;
    const detail::TypeTag* tag = nullptr;
};

enum class CallResult { Called = 0, WrongArgument = 1, MissingArgument = 2 };

struct MessageEntry {
    std::string_view name;
    std::uint64_t hash;
    CallResult (*call)(Component&, const MessageArg&);
    std::string_view parameterType;  // empty for a handler without parameter
};

class MessageTable {
public:
    std::vector<MessageEntry> entries;

    [[nodiscard]] const MessageEntry* Find(std::string_view name, std::uint64_t hash) const {
        // Newest first, so a class's own answer wins over the one it extends.
        for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
            if (it->hash == hash && it->name == name) {
                return &*it;
            }
        }
        return nullptr;
    }
    static const MessageTable& Empty() {
        static const MessageTable empty;
        return empty;
    }
};

template <std::size_t N>
struct FixedString {
    char text[N]{};
    constexpr FixedString(const char (&s)[N]) {  // NOLINT: implicit by design, for template arguments
        for (std::size_t i = 0; i < N; ++i) {
            text[i] = s[i];
        }
    }
    [[nodiscard]] constexpr std::string_view View() const { return {text, N - 1}; }
};

namespace detail {

template <class M>
struct MemberTraits;

template <class C, class R>
struct MemberTraits<R (C::*)()> {
    using Class = C;
    static constexpr bool kHasParam = false;
    using Param = void;
};
template <class C, class R>
struct MemberTraits<R (C::*)() const> : MemberTraits<R (C::*)()> {};
template <class C, class R, class P>
struct MemberTraits<R (C::*)(P)> {
    using Class = C;
    static constexpr bool kHasParam = true;
    using Param = P;
};
template <class C, class R, class P>
struct MemberTraits<R (C::*)(P) const> : MemberTraits<R (C::*)(P)> {};

}  // namespace detail

template <FixedString Name, auto Method>
struct Answer {
    using Traits = detail::MemberTraits<decltype(Method)>;
    using Class = typename Traits::Class;
    static_assert(std::is_base_of_v<Component, Class>, "messages are answered by components");

    static CallResult Call(Component& target, const MessageArg& arg) {
        auto& self = static_cast<Class&>(target);
        if constexpr (!Traits::kHasParam) {
            (self.*Method)();  // a handler without parameter also answers a message with one
            return CallResult::Called;
        } else {
            using V = std::remove_cvref_t<typename Traits::Param>;
            if (!arg.HasValue()) {
                return CallResult::MissingArgument;
            }
            if constexpr (std::is_pointer_v<V> && std::is_base_of_v<Component, std::remove_pointer_t<V>>) {
                const auto* p = arg.Get<Component*>();
                if (p == nullptr) {
                    return CallResult::WrongArgument;
                }
                auto* d = dynamic_cast<V>(*p);
                if (d == nullptr && *p != nullptr) {
                    return CallResult::WrongArgument;
                }
                (self.*Method)(d);
            } else {
                const V* p = arg.Get<V>();
                if (p == nullptr) {
                    return CallResult::WrongArgument;
                }
                if constexpr (std::is_lvalue_reference_v<typename Traits::Param> &&
                              !std::is_const_v<std::remove_reference_t<typename Traits::Param>>) {
                    V copy = *p;
                    (self.*Method)(copy);
                } else {
                    (self.*Method)(*p);
                }
            }
            return CallResult::Called;
        }
    }

    static void AddTo(MessageTable& table) {
        std::string_view param;
        if constexpr (Traits::kHasParam) {
            param = detail::TypeNameOf<std::remove_cvref_t<typename Traits::Param>>();
        }
        table.entries.push_back({Name.View(), detail::HashName(Name.View()), &Answer::Call, param});
    }
};

template <class Base>
struct Extends {
    static void AddTo(MessageTable& table) {
        for (const auto& e : decltype(Base::kMessages)::Table().entries) {
            table.entries.push_back(e);
        }
    }
};

template <class... Entries>
struct Answers {
    static const MessageTable& Table() {
        static const MessageTable table = [] {
            MessageTable t;
            (Entries::AddTo(t), ...);
            return t;
        }();
        return table;
    }
};

}  // namespace engine
