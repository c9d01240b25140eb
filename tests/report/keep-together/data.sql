INSERT INTO Cost (ID_Cost, Cost_Number) VALUES (1, '1');
INSERT INTO CostLnk (ID_CostLnk, ID_Cost, Number, Name) VALUES (1, 1, 1, 'Короткий'), (2, 1, 2, 'Довгий'), (3, 1, 3, 'Задовгий для сторінки');
INSERT INTO CostValue (ID_CostLnk, ID_TypeValue, Name) VALUES
  (1, 0, 'к1'), (1, 1, 'к2'),
  (2, 0, 'д1'), (2, 1, 'д2'), (2, 1, 'д3'), (2, 1, 'д4'), (2, 1, 'д5'), (2, 1, 'д6'), (2, 1, 'д7'),
  (3, 0, 'з1'), (3, 1, 'з2'), (3, 1, 'з3'), (3, 1, 'з4'), (3, 1, 'з5'), (3, 1, 'з6'), (3, 1, 'з7'), (3, 1, 'з8'), (3, 1, 'з9');
