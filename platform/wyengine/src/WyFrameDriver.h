// Advances started animations and role walks with game time, once per frame from a director
// frame hook (step 6). Something started during a frame first advances in the next one.
#pragma once
#include <cstdint>
#include <map>
#include <unordered_map>

class WyAnimation;
class WyRole;

class WyFrameDriver {
public:
    static WyFrameDriver& instance();

    void addAnimation(WyAnimation* animation) { animations_.add(animation, stamp()); }
    void removeAnimation(WyAnimation* animation) { animations_.remove(animation); }
    void addRole(WyRole* role) { roles_.add(role, stamp()); }
    void removeRole(WyRole* role) { roles_.remove(role); }

private:
    // Members in the order they were added, with the frame they may first advance after.
    template <class T>
    struct List {
        struct Entry {
            uint64_t seq;
            uint64_t frame;
        };
        std::unordered_map<T*, Entry> entries;
        std::map<uint64_t, T*> order;
        uint64_t nextSeq = 0;

        void add(T* item, uint64_t frame) {
            remove(item);
            entries[item] = Entry{nextSeq, frame};
            order[nextSeq++] = item;
        }
        void remove(T* item) {
            auto it = entries.find(item);
            if (it == entries.end()) return;
            order.erase(it->second.seq);
            entries.erase(it);
        }
    };

    WyFrameDriver();
    uint64_t stamp() const;
    void onFrame(float dt);
    template <class T, class Fn>
    void run(List<T>& list, uint64_t frame, Fn step);

    List<WyAnimation> animations_;
    List<WyRole> roles_;
};
