INSERT INTO Cost (ID_Cost, Cost_Number, Cost_Date, Cust_Name) VALUES (1, 'A-1', '2026-01-10', 'Перший'), (2, 'B-2', '2026-02-20', 'Другий');
INSERT INTO CostLnk (ID_CostLnk, ID_Cost, Number, Name, Sum) VALUES
  (1, 1, 1, 'Чужий розділ', 10), (2, 2, 2, 'Другий розділ', 200.5), (3, 2, 1, 'Перший розділ', 1234.567);
INSERT INTO CostValue (ID_CostLnk, ID_TypeValue, ID_TypeCalc, Name, A, Kof) VALUES
  (3, 0, 0, 'Табл. 1', 100, 1), (3, 1, 2, 'п. № 4', 0, 1.25), (2, 0, 0, 'Табл. 2', 50, 1), (1, 0, 0, 'Чужа', 1, 1);
