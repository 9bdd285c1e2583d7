#pragma once

// Lays what was changed here over a newer copy of the row: each named column
// whose value in mine differs from the row it was edited from (before) takes
// mine's value; every other column keeps the newer row's, so that a save
// never writes an old value back over another workstation's change.
template<class R, class... Members>
void keepChangedColumns(R &newer, const R &before, const R &mine, Members... members)
{
    const auto keep = [&](auto member) {
        if (!(mine.*member == before.*member))
            newer.*member = mine.*member;
    };
    (keep(members), ...);
}
