#pragma once

// An estimate whose sum depends on a traverse length: estimate 1 has one section over a
// collection row whose rate row is chosen by that length (100 or 200), and 500 as its sum.

inline constexpr const char *kTraverseEstimate[] = {
    "INSERT INTO TypeParameter (ID_TypeParameter, Name, ID_TypeValue) VALUES (6, 'Довжина ходу', 0)",
    "INSERT INTO Service (ID_Service, Name) VALUES (1, 'Збірник')",
    "INSERT INTO ServiceList (ID_ServiceList, ID_Service, Number, \"Table\", Name) "
    "VALUES (100, 1, 1, 'Табл. 5', 'Зйомка')",
    "INSERT INTO ServiceParam (ID_ServiceParam, ID_ServiceList, ID_TypeParameter, ID_TypeValue, Number) "
    "VALUES (1, 100, 6, 1, 1)",
    "INSERT INTO ServiceTbl (ID_ServiceTbl, ID_ServiceList, Number, Parameter2, A) "
    "VALUES (11, 100, 1, 100, 10), (12, 100, 2, 200, 20)",
    "INSERT INTO Cost (ID_Cost, Cost_Number, Cost_Date, Sum_Full) VALUES (1, '1', '2026-12-01', 500)",
    "INSERT INTO CostLnk (ID_CostLnk, ID_Cost, Number, ID_Service, ID_ServiceList, Name) "
    "VALUES (1, 1, 1, 1, 100, 'Зйомка')",
    "INSERT INTO CostParam (ID_CostLnk, ID_TypeParameter, Number, PValue) VALUES (1, 6, 1, 100)",
};
