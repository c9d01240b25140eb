INSERT INTO Cost (ID_Cost, Cost_Number, Cost_Date) VALUES (1, '10', '2026-03-01'), (2, '20', '2026-01-01'), (3, '30', '2026-02-01');
