#pragma once

#include <QByteArray>
#include <QList>

// A test's dearest rows shared by entries of the suite that run side by side. The environment
// variable `name` holds "k/n": this entry runs rows k, k+n, k+2n... of them; unset, every row.
// The first entry (k = 0) is the one that runs the test's other functions too.
namespace testshards {

inline QList<int> shardOf(const char *name)
{
    const QList<QByteArray> shard = qgetenv(name).split('/');
    const int count = shard.size() == 2 ? shard[1].toInt() : 0;
    return {count > 0 ? shard[0].toInt() : 0, count > 0 ? count : 1};
}

inline bool rowInShard(const char *name, int row)
{
    const QList<int> shard = shardOf(name);
    return row % shard[1] == shard[0];
}

// For rows the first entry leaves to the others: with n entries, entry k (k >= 1) runs rows
// k - 1, k - 1 + (n - 1)...; the first runs none of them. Unset, every row.
inline bool rowInLaterShard(const char *name, int row)
{
    const QList<int> shard = shardOf(name);
    if (shard[1] == 1)
        return true;
    return shard[0] > 0 && row % (shard[1] - 1) == shard[0] - 1;
}

inline bool firstShard(const char *name)
{
    return shardOf(name)[0] == 0;
}

inline bool lastShard(const char *name)
{
    const QList<int> shard = shardOf(name);
    return shard[0] == shard[1] - 1;
}

} // namespace testshards
